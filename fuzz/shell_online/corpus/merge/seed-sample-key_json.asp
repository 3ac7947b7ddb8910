{
 "keyinfo": [
  {
   "id": "101",
   "recordid": "11",
   "mp3id": "11101",
   "typeid": "51",
   "begin": "0",
   "end": "67",
   "name": "好运超市",
   "user": "张三|李四"
  },
  {
   "id": "102",
   "recordid": "11",
   "mp3id": "11102",
   "typeid": "51",
   "begin": "0",
   "end": "77",
   "name": "幸福餐厅",
   "user": " 王五 | 赵六 |孙七|周八|吴九"
  },
  {
   "id": "103",
   "recordid": "11",
   "mp3id": "11103",
   "typeid": "52",
   "begin": "0",
   "end": "76",
   "name": "新鲜水果",
   "user": ""
  },
  {
   "id": "104",
   "recordid": "11",
   "mp3id": "11104",
   "typeid": "52",
   "begin": "0",
   "end": "49",
   "name": "海鲜",
   "user": "x"
  },
  {
   "id": "101",
   "recordid": "12",
   "mp3id": "12101",
   "typeid": "51",
   "begin": "0",
   "end": "68",
   "name": "好运超市",
   "user": "张三|李四"
  },
  {
   "id": "102",
   "recordid": "12",
   "mp3id": "12102",
   "typeid": "51",
   "begin": "0",
   "end": "78",
   "name": "幸福餐厅",
   "user": " 王五 | 赵六 |孙七|周八|吴九"
  },
  {
   "id": "103",
   "recordid": "12",
   "mp3id": "12103",
   "typeid": "52",
   "begin": "0",
   "end": "76",
   "name": "新鲜水果",
   "user": ""
  },
  {
   "id": "104",
   "recordid": "12",
   "mp3id": "12104",
   "typeid": "52",
   "begin": "0",
   "end": "50",
   "name": "海鲜",
   "user": "x"
  }
 ]
}