{
 "keytype": [
  {
   "id": "51",
   "name": "店名"
  },
  {
   "id": "52",
   "name": "商品"
  }
 ],
 "record_dict": [
  {
   "id": "11",
   "name": "晓晓女声"
  },
  {
   "id": "12",
   "name": "云扬男声"
  }
 ],
 "active_dict": [
  {
   "id": "31",
   "name": "开业"
  },
  {
   "id": "32",
   "name": "促销"
  }
 ],
 "horiday_dict": [
  {
   "id": "41",
   "name": "春节"
  },
  {
   "id": "42",
   "name": "国庆"
  }
 ],
 "industry_dict": [
  {
   "id": "21",
   "name": "超市"
  },
  {
   "id": "22",
   "name": "餐饮"
  }
 ],
 "phrasetype_dict": [
  {
   "id": "61",
   "name": "优惠"
  }
 ]
}